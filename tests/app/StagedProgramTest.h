#pragma once

#include "tests/support/StagedProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The real program and engine copied into a staged folder whose registry store names the folder
// itself, run with a month-first locale on the offscreen platform, whatever the machine has.
class StagedProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(zztest::EngineLibrary().empty());
        stage.CopyIn(ZZ_PROGRAM_PATH);
        stage.CopyIn(ZZ_WINDOW_MODULE_PATH);
        stage.CopyIn(zztest::EngineLibrary());
        stage.WriteRegistry();
    }

    zztest::ProgramResult Run(const std::vector<std::string> &arguments)
    {
        zztest::RunOptions options;
        options.setEnv = { { "QT_QPA_PLATFORM", "offscreen" }, { "LC_ALL", "en_US.UTF-8" } };
        options.unsetEnv = { "VALMOR_REGISTRY", "DISPLAY", "WAYLAND_DISPLAY" };
        return stage.Run("zizoridev", arguments, options);
    }

    zztest::StagedProgramFolder stage;
};
