#pragma once
#include "app/Hub.h"

namespace mini {

// The launcher "迷你": the bar shown near the top of the screen, centred,
// the main window hidden, the bar made the owner of the sound and of tips
// page 6, and the tips shown when their flag asks for it.
void OpenMiniWindow();
// The bar's next lesson: it closes, the next lesson opens
// and the bar opens again where it stood, on the first sentence, with its
// fonts; the main window stays hidden.
void NextLesson();
// The bar's fonts as the start of the run reads them from the settings.
void KeepStartFonts(const app::MiniFonts &fonts);

} // namespace mini
