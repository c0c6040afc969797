#pragma once

#include "tests/support/StagedProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The program and its window, print and Qt Core modules, copied into `stage` as an installation
// has them.
inline void CopyInProgram(zztest::StagedProgramFolder &stage)
{
    stage.CopyIn(ZZ_PROGRAM_PATH);
    stage.CopyIn(ZZ_QTCORE_MODULE_PATH);
    stage.CopyIn(ZZ_WINDOW_MODULE_PATH);
    stage.CopyIn(ZZ_PRINT_MODULE_PATH);
}

// The program with the engine beside it and a registry store that names the folder itself.
inline void StageProgram(zztest::StagedProgramFolder &stage)
{
    ASSERT_FALSE(zztest::EngineLibrary().empty());
    CopyInProgram(stage);
    stage.CopyIn(zztest::EngineLibrary());
    stage.WriteRegistry();
}

// A run with a month-first locale on the offscreen platform, whatever display and registry store
// the machine has.
inline zztest::RunOptions OffscreenRunOptions()
{
    zztest::RunOptions options;
    options.setEnv = { { "QT_QPA_PLATFORM", "offscreen" }, { "LC_ALL", "en_US.UTF-8" } };
    options.unsetEnv = { "VALMOR_REGISTRY", "DISPLAY", "WAYLAND_DISPLAY" };
    return options;
}

// The real program and engine in a staged folder (StageProgram), run as OffscreenRunOptions says.
class StagedProgramTest : public testing::Test {
protected:
    void SetUp() override { StageProgram(stage); }

    zztest::ProgramResult Run(const std::vector<std::string> &arguments)
    {
        return stage.Run("zizoridev", arguments, OffscreenRunOptions());
    }

    zztest::StagedProgramFolder stage;
};
