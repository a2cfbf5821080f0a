/*
 * Gives a test an empty folder of its own that lives as long as the object. The name joins suite,
 * test and process number, so parallel runs don't meet; files written go with the folder.
 */
#pragma once
// A fresh folder per test for generated data files.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace zelo::test {

class FixtureDir {
public:
    FixtureDir()
    {
        // There is test info only while a test runs, so no FixtureDir may be global.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("zelo-screen-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~FixtureDir()
    {
        std::error_code ec;
        // With the error code a failed removal is ignored; a destructor must not throw.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& content) const
    {
        const auto p = path_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

private:
    std::filesystem::path path_;
};

}  // namespace zelo::test
