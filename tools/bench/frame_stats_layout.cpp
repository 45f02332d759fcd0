// frame_stats_layout: prints where the window keeps its frame statistics,
// "OFFSET_OF_frameTimeSum OFFSET_OF_frameCount OFFSET_OF_maxFrameTime", in
// bytes from the start of a TForm1. The window benchmark reads those fields
// from the running game's memory (through the global Form1), so that it
// reports the frame times exactly as the game measures them, without the
// game having to write them anywhere.

#include "fighter.h"

#include <cstddef>
#include <cstdio>

// TForm1 is no standard-layout class, so offsetof is only conditionally
// supported; GCC and Clang give the offsets of plain data members all the same.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

int main()
{
    std::printf("%zu %zu %zu\n", offsetof(TForm1, frameTimeSum), offsetof(TForm1, frameCount),
                offsetof(TForm1, maxFrameTime));
    return 0;
}
