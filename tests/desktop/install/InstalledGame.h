#pragma once

// What the install and package suites check of a program run from an installed tree.

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace sw::test {

// The title screen a fixed-seed headless run shows at `shot`: the dusk sky in the corner and
// the brass logo in the upper right. A black frame (no content found) or a blank one fails.
inline void expectTitleShown(const std::string& shot) {
    Screenshot frame(shot);
    ASSERT_TRUE(frame.ok()) << shot << " was not written";
    ASSERT_EQ(frame.width(), 1366);
    ASSERT_EQ(frame.height(), 768);
    Screenshot::Pixel sky = frame.at(20, 20);
    EXPECT_LT(sky.r + sky.g + sky.b, 200) << "the corner is not the night sky";
    EXPECT_GT(sky.r + sky.g + sky.b, 0) << "the frame is black";
    // The logo's letters are bright brass: red and green high, blue low.
    int brass = 0;
    const int x0 = 600, y0 = 140, w = 580, h = 80;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            Screenshot::Pixel p = frame.at(x, y);
            brass += p.r > 180 && p.g > 120 && p.b < 110;
        }
    }
    EXPECT_GT(brass, w * h / 5) << "no logo in " << shot;
}

// The program as a person starts it: from `workDir`, with `environment` (e.g. "PATH=..."),
// `program` being a name or a full path, headless, with a fixed seed and a fresh writable
// directory, writing one screenshot at 2 s.
inline RunResult runTitle(const std::string& workDir, const std::string& environment,
                          const std::string& program, const std::string& shot) {
    return run("cd " + workDir + " && env " + environment + " " + program +
               " --headless --seed 1 --writable " + workDir + "saves --screenshot " + shot + "@2");
}

} // namespace sw::test
