// The road of nutzer_schritte.h as a program of its own, which e2e_tests runs under another
// user id: `e2e_nutzer_schritte PROGRAM_FOLDER HOME_FOLDER`. Its exit code is the test result.
#include "e2e/nutzer_schritte.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string programmOrdner, heim;

TEST(NutzerSchritte, OnAProductTreeOfAnotherUser) { zelo::e2e::nutzerSchritte(programmOrdner, heim); }

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fputs("usage: e2e_nutzer_schritte PROGRAM_FOLDER HOME_FOLDER\n", stderr);
        return 2;
    }
    programmOrdner = argv[1];
    heim = argv[2];
    return RUN_ALL_TESTS();
}
