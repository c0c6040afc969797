#pragma once

#include "utl/sysinfo/SysInfoFactSource.h"

#include <string>
#include <vector>

namespace zztest {

// Facts a test supplies, and a record of the folders and patterns the listings were asked for.
class FakeFactSource : public sysinfo::SysInfoFactSource {
public:
    sysinfo::SystemFacts system;
    std::optional<sysinfo::DisplayFacts> display;
    sysinfo::PrinterList printers;
    std::string programsFolder = "/opt/valmor/programs/";
    std::string configFolder;
    std::string libraryFolder = "/usr/lib/x86_64-linux-gnu";
    std::string ownFolder = "/opt/valmor/programs/";
    std::vector<sysinfo::FileFacts> files; // what every listing returns

    struct ListingRequest {
        std::string folder;
        std::vector<std::string> patterns;
        bool elfPrograms = false;
    };
    std::vector<ListingRequest> listings;
    int configLookups = 0;

    sysinfo::SystemFacts System() override { return system; }
    std::optional<sysinfo::DisplayFacts> Display() override { return display; }
    sysinfo::PrinterList Printers() override { return printers; }
    std::string ProgramsFolder() override { return programsFolder; }
    std::string ConfigFolder() override
    {
        ++configLookups;
        return configFolder;
    }
    std::string SystemLibraryFolder() override { return libraryFolder; }
    std::string OwnProgramFolder() override { return ownFolder; }
    std::vector<sysinfo::FileFacts> ListFiles(
        const std::string &folder, const sysinfo::FileSelection &selection) override
    {
        listings.push_back({ folder, selection.patterns, selection.elfPrograms });
        return files;
    }
};

// 7 March 2024, 14:05:09 UTC.
inline sysinfo::FileTime MarchSeventh() { return sysinfo::FileTime(std::chrono::seconds(1709820309)); }

} // namespace zztest
