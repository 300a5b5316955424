#include "Module1.h"

#include "Navigator.h"

using namespace forms;

namespace Module1 {
void Main(Navigator& navigator) {
    navigator.Show(WindowKind::Splash);
    // Paint the splash picture now rather than on the first pass of the event loop.
    navigator.Refresh(WindowKind::Splash);
}
} // namespace Module1
