#include "SystemPlatform.h"

#include "base/NetworkRoutes.h"
#include "base/RunningProgram.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <malloc.h>
#include <unistd.h>

namespace tanvel {

namespace {

std::string ReadProcFile(const char *path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string ProgramFolder()
{
    return RunningProgram().parent_path().string();
}

bool SystemIsOnline()
{
    return HasDefaultRoute(ReadProcFile("/proc/net/route"), ReadProcFile("/proc/net/ipv6_route"));
}

bool OpenHelpWithSystem(const std::string &)
{
    return false;
}

void HandMemoryBack()
{
    malloc_trim(0);
}

void StartAgain(char **argv)
{
    ::execv("/proc/self/exe", argv);
}

} // namespace tanvel
