#pragma once
// The constants file "pkonst": pairs of lines, an object name and its number.

#include <string>
#include <vector>

#include "screen/data_message.h"
#include "screen/seiten_objekt.h"

namespace zelo {

// For each pair: a name line that is a number above 10 reports "Fehler in pkonst: " + name +
// " " + the previous pair's number line, and the pair is still taken. Name -> number and
// number -> name join the tables (first one wins), HoechsteObjektnummer rises, and the object
// of that number gets the name. Numbers outside the object table are ignored.
void readConstantsFile(const std::vector<std::string>& lines, ObjektTabelle& objekte, const DataMessageSink& sink,
                       const std::string& fileName = "pkonst");

}  // namespace zelo
