// Windows paths in the driver's settings on a system without drives.
#pragma once

#include <string>

namespace platform {

// The folder that stands for the drives of Windows paths: $BRIX_DRIVE_ROOT,
// else $XDG_STATE_HOME/brix/drives, else ~/.local/state/brix/drives.
std::string DriveRoot();

// A path that names a drive ("c:\temp\log1.xps", "D:/x") becomes a path
// below the drive root ("<root>/c/temp/log1.xps"), its backslashes turned to
// slashes; "." and ".." segments are refused (empty result). Any other path is
// returned unchanged.
std::string MapWindowsPath(const std::string& path);

// Creates the folders of a mapped path's parent with mode 0700; false when a
// folder cannot be made or an existing one is a link.
bool CreatePrivateFolders(const std::string& folder);

}  // namespace platform
