#pragma once

// The folders the program picks for a program folder, with a temporary folder as the user's data
// home: as the program takes them, or as for a program folder the user cannot write.

#include "DatabaseFiles.h"
#include "ScopedEnv.h"

#include <filesystem>
#include <string>

namespace tanvel {

// The folders the program picks for a program folder, with dataHome as the user's data home.
inline DataLocations LocationsFor(const std::string &programFolder, const std::string &dataHome)
{
#ifdef _WIN32
    const ScopedEnv home("APPDATA", dataHome.c_str());
#else
    const ScopedEnv home("XDG_DATA_HOME", dataHome.c_str());
#endif
    return ChooseDataLocations(programFolder);
}

// The folders the program picks for a program folder that takes no writes (which root cannot
// make): the user's files in the data home.
inline DataLocations InDataHome(const std::string &programFolder, const std::string &dataHome)
{
    DataLocations where = LocationsFor(programFolder, dataHome);
    where.dataFolder = (std::filesystem::path(dataHome) / "tanvel").string();
    where.backupPath = BackupPathFor(where.dataFolder, (std::filesystem::path(dataHome) / "tanvel/backup").string());
    where.otherDataFolder = programFolder;
    std::filesystem::create_directories(where.dataFolder);
    return where;
}

} // namespace tanvel
