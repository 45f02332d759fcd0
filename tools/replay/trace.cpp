/*
 * Formats one tick of a replayed game as text lines and writes them to a trace file. FormatRecord
 * checks the ship and shot counts against their lists, then writes a tick line of named fields,
 * one line per ship, one per shot and one per sound call. Each number goes through AppendInt,
 * AppendBool or AppendDouble, so every value has a single fixed format. TraceWriter reuses one
 * string across Write calls, fills it with FormatRecord and only then hands it to fwrite. Any
 * write or flush error becomes an exception carrying the file name and errno text.
 */
#include "trace.h"

#include "hra/hra.h"
#include "platform/gauge.h"
#include "platform/rtl.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace {

template <typename Int>
void AppendInt(std::string& out, Int value)
{
    // 24 bytes hold any 64-bit value in decimal, at most 20 digits with the sign, so to_chars
    // cannot run out of room here.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void AppendBool(std::string& out, bool value)
{
    // Booleans print as a single 0 or 1 digit, never as words.
    out += value ? '1' : '0';
}

// " <word> <number>" pairs of the tick line.
template <typename Int>
void AppendField(std::string& out, const char* name, Int value)
{
    out += ' ';
    out += name;
    out += ' ';
    AppendInt(out, value);
}

// Numeric shot kind for the trace: 3 for Theat, 2 for Tslowheat, 1 for any other shot. Theat is
// tested first, so its result wins when both casts would succeed.
int ShotKind(const Tsimple& shot)
{
    if (dynamic_cast<const Theat*>(&shot))
        return 3;
    if (dynamic_cast<const Tslowheat*>(&shot))
        return 2;
    return 1;
}

void AppendShip(std::string& out, std::int32_t index, const Tship& ship)
{
    out += "ship ";
    AppendInt(out, index);
    out += ' ';
    AppendBool(out, ship.isPlayer);
    out += ' ';
    AppendDouble(out, ship.x);
    out += ' ';
    AppendDouble(out, ship.y);
    out += ' ';
    AppendInt(out, ship.hitPoints);
    out += ' ';
    AppendInt(out, ship.cooldown);
    out += ' ';
    AppendBool(out, ship.autoFire);
    out += ' ';
    AppendDouble(out, ship.speed);
    // Only enemies have a velocity; the player's ship is whatever is not one.
    if (const auto* enemy = dynamic_cast<const Tenemy*>(&ship)) {
        out += ' ';
        AppendDouble(out, enemy->vx);
        out += ' ';
        AppendDouble(out, enemy->vy);
    } else {
        // Dashes in place of the two velocity numbers keep player lines at the same column count
        // as enemy lines.
        out += " - -";
    }
    if (!ship.weapon)
        throw std::logic_error("ship " + std::to_string(index) + " has no weapon");
    const Tweapon& weapon = *ship.weapon;
    out += ' ';
    AppendInt(out, static_cast<int>(weapon.kind));
    out += ' ';
    AppendInt(out, static_cast<int>(weapon.count));
    out += ' ';
    AppendInt(out, weapon.reload);
    out += ' ';
    // Angles are comma-separated with no spaces, so the whole list is one field. An empty list
    // leaves the line ending in the space written after reload.
    for (std::size_t i = 0; i < weapon.angles.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendDouble(out, weapon.angles[i]);
    }
    out += '\n';
}

void AppendShot(std::string& out, std::int32_t index, const Tsimple& shot)
{
    out += "shot ";
    AppendInt(out, index);
    out += ' ';
    AppendInt(out, ShotKind(shot));
    out += ' ';
    AppendInt(out, static_cast<int>(shot.side));
    out += ' ';
    AppendDouble(out, shot.x);
    out += ' ';
    AppendDouble(out, shot.y);
    out += ' ';
    AppendDouble(out, shot.angle);
    out += ' ';
    AppendDouble(out, shot.speed);
    out += ' ';
    AppendInt(out, shot.age);
    out += ' ';
    AppendBool(out, shot.alive);
    out += ' ';
    AppendInt(out, shot.damage);
    out += '\n';
}

// An entry inside the count that holds nothing breaks the game's own rule;
// the trace cannot describe it, so the run stops with the reason.
[[noreturn]] void EmptyEntry(const char* list, std::int32_t index, std::int32_t count)
{
    throw std::logic_error(std::string(list) + " entry " + std::to_string(index) + " of " + std::to_string(count) +
                           " is empty");
}

}  // namespace

void AppendDouble(std::string& out, double value)
{
    // to_chars with a precision prints exactly what printf("%.17g") would in
    // the C locale, several times faster and free of the user's locale.
    char text[40];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    out.append(text, result.ptr);
}

void FormatRecord(std::string& out, std::int64_t tick, int result, const Tgame& game, const TGauge& gauge,
                  const SoundCalls& sounds)
{
    // Checked before the loops below index ships[i] and shots[i], so a count larger than its
    // vector throws instead of reading past the end.
    if (game.shipCount < 0 || static_cast<std::size_t>(game.shipCount) > game.ships.size())
        throw std::logic_error("shipCount " + std::to_string(game.shipCount) + " is outside the ship list");
    if (game.shotCount < 0 || static_cast<std::size_t>(game.shotCount) > game.shots.size())
        throw std::logic_error("shotCount " + std::to_string(game.shotCount) + " is outside the shot list");

    out += "tick";
    out += ' ';
    AppendInt(out, tick);
    AppendField(out, "result", result);
    AppendField(out, "frame", game.frame);
    // A game with no score object reports 0.
    AppendField(out, "score", game.score ? game.score->GetValue() : 0);
    AppendField(out, "seed", RandSeed);
    AppendField(out, "paused", static_cast<int>(game.paused));
    AppendField(out, "mute", static_cast<int>(mute));
    // The gauge takes two values, the unnamed 0/1 enabled flag following the progress number, e.g.
    // "gauge 37 1".
    AppendField(out, "gauge", gauge.Progress());
    out += ' ';
    AppendBool(out, gauge.Enabled());
    AppendField(out, "ships", game.shipCount);
    AppendField(out, "shots", game.shotCount);
    // The shots vector's size is recorded beside shotCount, so traces also differ when the list
    // grows without live shots.
    AppendField(out, "shotslen", game.shots.size());
    out += '\n';

    for (std::int32_t i = 0; i < game.shipCount; ++i) {
        if (!game.ships[i])
            EmptyEntry("ship list", i, game.shipCount);
        AppendShip(out, i, *game.ships[i]);
    }
    for (std::int32_t i = 0; i < game.shotCount; ++i) {
        if (!game.shots[i])
            EmptyEntry("shot list", i, game.shotCount);
        AppendShot(out, i, *game.shots[i]);
    }
    // Sounds are listed in the order given, one line per call, the file name followed by its
    // flags.
    for (const RecordingSoundPlayer::Call& sound : sounds) {
        out += "sound ";
        out += sound.fileName;
        out += ' ';
        AppendInt(out, sound.flags);
        out += '\n';
    }
}

TraceWriter::TraceWriter(std::FILE* file, std::string fileName) : file(file), fileName(std::move(fileName))
{
    // Reserved once; clear() in Write keeps this capacity, so later records reuse the buffer.
    record.reserve(16384);
}

void TraceWriter::Write(std::int64_t tick, int result, const Tgame& game, const TGauge& gauge,
                        const SoundCalls& sounds)
{
    record.clear();
    FormatRecord(record, tick, result, game, gauge, sounds);
    // A short fwrite is the only failure tested here; Check then reads errno as fwrite left it.
    if (std::fwrite(record.data(), 1, record.size(), file) != record.size())
        Check();
}

void TraceWriter::Flush()
{
    if (std::fflush(file) != 0)
        Check();
}

void TraceWriter::Check()
{
    // Always throws, so Write and Flush never continue after a failed write.
    throw std::runtime_error("cannot write the trace to " + fileName + ": " + std::strerror(errno));
}
