#pragma once
// The arrangement, library and playback state of the running program, kept together in the
// application object so that every subsystem reaches the same objects. Made once the edition
// is known: the catalog, the track array and the group lists are sized by it.

#include <string>

#include "arrangement/meldung.h"
#include "arrangement/song.h"
#include "engine/engine.h"
#include "engine/output_stage.h"
#include "library/archives.h"
#include "library/catalog.h"
#include "library/group_lists.h"
#include "mixfile/mixfile.h"
#include "mixfile/undo.h"
#include "playback/play_state.h"
#include "playback/sample_quellen.h"
#include "playback/transport.h"
#include "shell/edition.h"
#include "shell/settings_store.h"

namespace zelo {

struct Anwendungszustand {
    Anwendungszustand(const EditionProfile& profil, Einstellungen& einstellungen, BibliothekDienste& dienste,
                      Meldungen& meldungen, Engine& engine, OutputStage& stufe, const std::string& tempOrdner);
    Anwendungszustand(const Anwendungszustand&) = delete;
    Anwendungszustand& operator=(const Anwendungszustand&) = delete;

    Bibliothek bibliothek;
    ArchivSatz archive;
    GruppenListen gruppen;
    Song song;
    MixKontext mixKontext;
    Undo undo;  // its file lies in the private temporary folder
    KatalogLaengen laengen;
    KatalogQuellen quellen;
    PlayZustand play;
    Wiedergabe wiedergabe;
    std::string AktuelleDatei;  // the mix on screen (loaded or saved last)
};

}  // namespace zelo
