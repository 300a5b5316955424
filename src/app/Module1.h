#pragma once

class Navigator;

namespace Module1 {
// The start routine: puts up the splash window and returns to the event loop.
void Main(Navigator& navigator);
} // namespace Module1
