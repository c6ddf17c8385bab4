// In place of the application kit's nib loading: a launch storyboard's compiled views in a text of our own, one
// top-level view per line ("view <width> <height>"; blank lines and '#' comments skipped).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/HostView.h"

// The nib's top-level objects in order; empty (with the problem) when the file is missing or a line is bad.
std::vector<std::unique_ptr<HostView>> LoadHostNib(const std::string& path, std::string& problem);
// "<bundle>/<name>.nib" when that file exists, else empty.
std::string HostBundleNibPath(const std::string& bundle, const std::string& name);
