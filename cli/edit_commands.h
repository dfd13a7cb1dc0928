// The commands that change a volume: new, put, rm, rename, crunch. Each change is made on a copy
// in memory, checked and read back, then put in place of the image by `steps` in one rename.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/replace_steps.h"

namespace cli {

int RunNew(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// put, rm, rename or crunch, with the steps that put the changed image in place.
int RunEdit(const std::string& command, const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            host::ReplaceSteps& steps);

int RunPut(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunRm(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunRename(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunCrunch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace cli
