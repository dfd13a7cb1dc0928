// The declaration of each command, one file each beside this header.
#pragma once

#include "cli/command_table.h"

namespace cli {

Command InfoCommand();
Command ConvertCommand();
Command LsCommand();
Command MapCommand();
Command CheckCommand();
Command DiffCommand();
Command CatCommand();
Command GetCommand();
Command BlockCommand();
Command NewCommand();
Command PutCommand();
Command CpCommand();
Command RmCommand();
Command RenameCommand();
Command SetCommand();
Command CrunchCommand();

// Not a command: the names of the files on the image's volume, one a line, for the completion.
int ListVolumeNames(const std::string& path, std::ostream& out);

}  // namespace cli
