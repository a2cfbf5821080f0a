#pragma once
// The process-wide state of playback and export: what the scheduler has handed to the engine,
// where the output is, the repeat ring read by the cursor step, and the render bookkeeping.
// Owned by the application; tests build one of their own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

inline constexpr int kRingGroesse = 100;        // repeats remembered; the arrays have room for 0..102
inline constexpr int kNeustartLaeuft = 1000;    // NeustartZaehler while a restart stops the playback
inline constexpr int kNeustartTicks = 36;       // ticks of the delayed restart
inline constexpr std::int64_t kPosUeberlauf = std::int64_t(1) << 30;
inline constexpr int kHorizontTicks = 640;      // requests go out five bars ahead of the output
// "No end" for requests and for the engine's mixing limit, in bars: beyond any export (999 bars
// of blocks plus the longest sample, three hours, in bars of the fastest tempo). A limit of
// 4000 bars cut exports with a long user sample short.
inline constexpr std::int64_t kOhneEndeTakte = 1000000;
inline constexpr std::int64_t kPegelFallBytes = 105840;  // output bytes (0.6 s) in which a full meter empties

struct PlayZustand {
    bool Spielt = false;
    bool Aufnahme = false;
    std::int32_t RotTakt = 0;        // bar of the red marker, 0-based
    std::int32_t CursorTakt = 0;     // bar under the play cursor at the last cursor step
    std::int16_t LoopAnfang = 0;     // loop range, 1-based bars; 0 = no range
    std::int16_t LoopEnde = 0;
    bool LoopAn = false;
    std::vector<std::int32_t> PlanPos;  // per track: last tick handed to the engine

    // Byte positions as fixed values (fest.h).
    std::int64_t StartVersatz = 0;
    std::int64_t AnzeigeVersatz = 0;
    std::int64_t TickVersatz = 0;    // ticks, whole
    std::int64_t EndGrenze = 0;
    std::int64_t PosGrenze = 0;      // whole bytes: last value given to APos
    std::int64_t StartWert = 0;      // whole bytes: value given to AStart

    std::array<std::int64_t, kRingGroesse + 3> WiederholStart{};  // whole bytes
    std::array<std::int64_t, kRingGroesse + 3> LoopStartPos{};
    int SchreibIndex = 1;
    int LeseIndex = 0;

    std::int64_t AusgabePos = 0;     // whole bytes reported by the output stage
    bool SoloAktiv = false;
    int NeustartZaehler = 0;
    bool NeustartWunsch = false;
    int SpielSchritte = 0;           // timer steps since the start; Space stops from the 4th on
    int LautstaerkeProMille = 1000;
    int EngineStatus = 0;
    bool DropoutWarnungGezeigt = false;  // texts 35/36 once per run
    bool Fertig = false;                 // the last playback reached the arrangement end

    // Values of the mixer screen that playback sends at each start.
    int PitchWert = 6300;            // playback speed; 6300 = the edition's tempo
    bool DrumStumm = false;          // the drum mute switch

    // Output pump.
    bool AusgabeGestartet = false;
    int PositionsWechsel = 0;        // changes of the output position seen since the start
    std::int64_t LetztePosition = -1;
    std::int64_t PumpenPosition = 0; // the position as the pump counts it (0 for the first changes)
    std::int64_t ChunkBytes = 226800;
    std::int64_t ChunkZaehler = 0;
    std::intptr_t PufferAdresse = 0;
    int PegelL = 0, PegelR = 0;      // output levels shown, 0..1000: held peaks that fall

    // Export (render mode).
    bool RenderModus = false;
    bool VideoModus = false;
    std::int64_t ExportBytes = 0;
    std::int64_t RenderBytes = 0;
    std::string RenderDatei;
    std::string ExportOrdner;
    bool ExportFertig = false;
    bool Abgebrochen = false;
    bool RenderSchreibFehler = false;    // a chunk, the close or the rename failed
    std::string RenderFehlerGrund;       // why a render failed, in words; empty: no failure known

    bool LoopBereichAktiv() const { return LoopAnfang > 0 && LoopAn; }
};

}  // namespace zelo
