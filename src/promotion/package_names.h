#pragma once
// Package names come from the downloaded catalogue, and the on-device caches of the
// promotion (a folder per package) are named after them. Only names that cannot leave the
// data folder may become file paths.

#include <string>

namespace promotion {

// Letters, digits, "." and "_"; not empty, not "." and not "..".
bool IsSafePackageName(const std::string& name);

}  // namespace promotion
