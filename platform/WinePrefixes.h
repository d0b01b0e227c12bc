#pragma once
// The Wine prefixes of this computer, in the order they are searched: $WINEPREFIX, ~/.wine, then
// the prefixes of the usual Wine front ends at their usual places: Bottles (its Flatpak's data
// folder, then its own in the XDG data home), PlayOnLinux (~/.PlayOnLinux/wineprefix), Lutris (the
// "prefix:" of each game's configuration in its configuration and data folders, the Flatpak's
// too), CrossOver (~/.cxoffice) and Steam (steamapps/compatdata/<game>/pfx of the Steam folders in
// the XDG data home, ~/.steam, the Flatpak's and the Snap's, and of the libraries they list). A
// front end's folder counts when it holds a system.reg; each prefix is listed once, however many
// links lead to it. Every folder listing and file read has a bound. Plain C++.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tf {

struct WinePrefixList {
    std::vector<std::filesystem::path> Prefixes;
    // The folders and files the list was made from: the list stays the same while their times do.
    std::vector<std::filesystem::path> Consulted;
};

WinePrefixList FindWinePrefixes();

// The prefix a Lutris game configuration names: the "prefix:" key of its "game:" section, plain or
// quoted, "~" standing for the home folder. Nothing when it names none.
std::optional<std::filesystem::path> LutrisPrefix(std::string_view yaml);

} // namespace tf
