#pragma once
#include "playback/Playback.h"

namespace playback {

// The sentence window's A-B button: the first press marks the start point
// where the lesson sound is now, the second the end point (the sound
// stops), and every further press plays the stretch between them on the
// engine in use.
class ABPoints {
public:
    enum class Outcome {
        StartMarked,
        EndMarked,
        Played,
        StartNeedsReading,   // no sentence is sounding: no point can be taken
        EndNeedsReading,
    };
    // `reading`: a sentence is sounding now.
    Outcome press(bool reading);
    // Presses since the last reset: 0 no point yet, 1 the start, 2 the
    // end, more the stretch has been played.
    int step() const { return m_step; }
    // Back to no A-B: the sentence's own segment again.
    void reset(const Segment &sentence);
    // Forgets the presses (a new sentence, the window's load); the segment
    // is left as it is.
    void clear() { m_step = 0; }

private:
    int m_step = 0;
};

} // namespace playback
