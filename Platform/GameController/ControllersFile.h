// The host's controllers file: one attached controller per line, in the framework's order,
//   <wired|wireless> <extended|basic> <motion|still> <vendor name>
// with blank lines and lines starting with '#' skipped; at most 16 controllers.
#pragma once

#include <string>
#include <vector>

struct ControllerDescription
{
    bool attached = true;
    bool extended = true;
    bool motion = false;
    std::string vendorName;
};

// False with the problem ("<name>:<line>: …") for a line not of that form or a 17th controller.
bool ParseControllersText(const std::string& text, const std::string& name, std::vector<ControllerDescription>& out,
                          std::string& error);
// Reads the file and attaches its controllers (after those attached already); false with the problem.
bool LoadControllersFile(const std::string& path, std::string& error);
// Attaches one described controller.
void AttachDescribedController(const ControllerDescription& description);
