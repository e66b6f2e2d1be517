#pragma once

// The one place where the layers meet: the requests of the main window and
// of the practice windows (app::Hub) are connected to the windows that serve
// them. The program installs it once at its start; tests install it in their
// program fixture.
namespace wiring {

void Install();

} // namespace wiring
