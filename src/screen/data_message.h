#pragma once
// Developer messages about broken data files ("Fehler in pkonst: ..." and the like).
// Readers hand them to a sink and go on reading; the shell shows them with an OK button.

#include <functional>
#include <string>

namespace zelo {

struct DataMessage {
    std::string text;  // the message exactly as the program words it, e.g. "Fehler in pkonst: 123 45"
    std::string file;  // the data file's name as it was asked for, e.g. "pkonst", "k_640", "seiten"
    int line = 0;      // 1-based line of that file the message is about

    // Text for the message box: the message, then where it was found.
    std::string display() const { return text + "\n" + file + ", Zeile " + std::to_string(line); }
};

// Receives one message; reading continues after it returns. An empty sink drops messages.
using DataMessageSink = std::function<void(const DataMessage&)>;

inline void report(const DataMessageSink& sink, DataMessage message)
{
    if (sink) sink(message);
}

}  // namespace zelo
