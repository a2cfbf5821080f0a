#pragma once
// The drum machine of an export without a screen (`zelo --export`): the same machine that plays
// the drum track in the program, on a blank screen of its own, its bar table read from the mix's
// drum track and its pad settings sent, so that the export's start renders the pads and arms the
// sequencer exactly as playback does.
//
// Threads: the thread that runs the export (it renders the pads and sends to the engine).

#include <memory>

#include "drums/drum_dienst.h"

namespace zelo::drums {

std::unique_ptr<DrumDienst> exportDrums(const ExportDrumTeile& teile);

}  // namespace zelo::drums
