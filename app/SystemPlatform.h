#pragma once

// What the running program asks of the system under it, where Linux and Windows differ: its own
// folder, the network, the system's help viewer, free memory and a new start of itself.

#include <string>

namespace tanvel {

// The folder of the program's executable (UTF-8), symbolic links resolved.
std::string ProgramFolder();

// Whether the machine has a way out to the network: on Linux a default route on an interface that
// is up, on Windows what the system's connection state says.
bool SystemIsOnline();

// Shows a help book or one of its topics ("book.chm::/topic.htm") in the system's own viewer:
// Windows' HTML Help (hh.exe). False where the system has none (Linux) or it could not start; the
// program's help window shows the book then.
bool OpenHelpWithSystem(const std::string &book);

// Hands the memory the allocator keeps free back to the system, after a large dialog is gone.
void HandMemoryBack();

// Starts the program again with the same arguments in place of this one, keeping the environment.
// Returns only when that could not be done.
void StartAgain(char **argv);

} // namespace tanvel
