#pragma once
// The service pointers of the subsystems that plug in later: the drum machine, the effects
// with the studio windows, the studios and the online services. A part that asks one of them
// for something holds a copy of this and checks the pointer: null means the subsystem is not
// there, and the part goes on as if the request had been answered with nothing (false, no
// change). The interfaces themselves are declared in drums/drum_dienst.h,
// effects/effekt_dienst.h, studios/studio_dienst.h and online/online_dienst.h; a caller
// includes the one it calls.
//
// Threads: the main (user-interface) thread only.
// Owner: the application object creates the subsystems, fills its own copy and hands it to
// every part that calls them, once, before the main loop. The pointers stay valid for the
// whole run; tests point them at doubles.

namespace zelo::drums {
class DrumDienst;
}
namespace zelo::effects {
class EffektDienst;
}
namespace zelo::studios {
class StudioDienst;
}
namespace zelo::online {
class OnlineDienst;
}

namespace zelo {

struct Subsysteme {
    drums::DrumDienst* drums = nullptr;
    effects::EffektDienst* effekte = nullptr;
    studios::StudioDienst* studios = nullptr;
    online::OnlineDienst* online = nullptr;
};

}  // namespace zelo
