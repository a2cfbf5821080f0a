#pragma once
// Export to a wave file: the arrangement plays from bar 0 in render mode and the output stage
// writes the mix into the file instead of playing it. The dialog that asks for the name belongs
// to the screens; it arrives here as a function.

#include <cstdint>
#include <functional>
#include <string>

#include "playback/transport.h"

namespace zelo {

// Message texts of the export.
inline constexpr int kTextExportFertigA = 10, kTextExportFertigB = 11;
inline constexpr int kTextExportAbbruchA = 37, kTextExportAbbruchB = 38;
inline constexpr int kTextPlatzA = 48, kTextPlatzB = 49, kTextPlatzC = 50, kTitelPlatz = 51;

// Drops a mix extension (".ma3" .. ".md3") and then a ".wav" or any three-letter extension.
// Only the file name is looked at: dots in folder names change nothing.
std::string ExportName(const std::string& name);
// The name the export writes: ExportName, and ".wav" when the file name has no "." at all.
std::string ExportDateiName(const std::string& gewaehlt);
// Folder part of a path with its trailing "/" (empty when there is none).
std::string OrdnerVon(const std::string& pfad);

// Bars of the export: the arrangement end rounded up to a whole bar, so no block is cut.
std::int64_t ExportTakte(const Wiedergabe& w);
// Bytes of output that hold `takte` bars at the song's tempo: the engine plays the bars of the
// edition's tempo (`vierTaktSamples` bytes each) at (37800 + pitchWert) / 44100 of their speed.
// Whole frames.
std::int64_t ExportBytesBeiTempo(std::int64_t takte, std::int64_t vierTaktSamples, int pitchWert);

struct ExportDienste {
    // The wave export dialog: gets the size in megabytes and the start folder, returns the chosen
    // path; empty when cancelled.
    std::function<std::string(std::int64_t megabytes, const std::string& ordner)> Dialog;
    // Free megabytes of the file system holding a path; default: the engine's answer.
    std::function<std::int64_t(const std::string& pfad)> FreieMegabytes;
};

enum class ExportStart { Abgebrochen, KeinPlatz, NichtSchreibbar, Leer, Laeuft };

// The export command. When it returns Laeuft the render runs in the main-loop ticks
// (Wiedergabe::Tick) until RenderModus ends; the result is in Abgebrochen.
ExportStart WaveExport(Wiedergabe& w, ExportDienste& dienste);

// Runs ticks until the render ended. fortschritt gets rendered and total bytes after each tick.
// True when the file was written completely.
bool RenderBisEnde(Wiedergabe& w, const std::function<void(std::int64_t, std::int64_t)>& fortschritt = {});

}  // namespace zelo
