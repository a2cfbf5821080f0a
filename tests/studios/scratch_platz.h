#pragma once
// Shared by the scratch studio's tests: an engine without a device (the test runs its
// callbacks) and a record written as a wave file into the test's folder.
#include "engine/engine.h"
#include "engine/sample_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelo::test {

inline std::unique_ptr<Engine> manuelleEngine(const std::string& ordner)
{
    EngineOptions o;
    o.tempDir = ordner;
    o.audio = AudioMode::Manual;
    auto e = std::make_unique<Engine>(o);
    e->AInit(0);
    return e;
}

// Writes interleaved stereo `ton` as a wave file; a fatal failure when it cannot.
inline void platteSchreiben(const std::string& pfad, const std::vector<float>& ton)
{
    ASSERT_TRUE(writeWave16(pfad, ton.data(), std::int64_t(ton.size() / 2))) << pfad;
}

}  // namespace zelo::test
