#pragma once

// Writes every picture and sound the game loads, under the names of
// asset_names.h, plus the program's icons. Deterministic: two runs write the
// same bytes.

#include <QString>

#include <string>
#include <vector>

namespace make_assets {

// The window icon and the desktop launcher's icon, drawn from the player's ship.
inline constexpr char icon[] = "vexolan.png";           // 256 x 256
inline constexpr char smallIcon[] = "vexolan-64.png";   // 64 x 64

// Every file WriteAllAssets writes, by name.
std::vector<std::string> AssetFileNames();

// Writes them all into folder, which must exist. On the first failure stops,
// sets error to a message naming the file, and returns false.
bool WriteAllAssets(const QString& folder, QString* error);

}  // namespace make_assets
