/*
 * Records mono takes from an AudioInput into a RecordedSamples buffer. record() ends the running
 * take, swaps the input if the makers changed, then starts capture into a fresh take. The input's
 * signals are passed on, with m_recording deciding which of them still concern a running take.
 */
#include "platform/audio/AudioRecorder.h"

namespace platform {

AudioRecorder::AudioRecorder(QObject *parent) : QObject(parent)
{
    m_inputFromMakers = true;
    m_makersGeneration = AudioDeviceMakersGeneration();
    setInput(CreateAudioInput());
}

AudioRecorder::AudioRecorder(std::unique_ptr<AudioInput> input, QObject *parent) : QObject(parent)
{
    setInput(std::move(input));
}

AudioRecorder::~AudioRecorder()
{
    if (m_input) {
        // Disconnected first, so that a failed() raised by the stop can't reach a recorder being
        // destroyed.
        m_input->disconnect(this);
        m_input->stop();
    }
}

void AudioRecorder::setInput(std::unique_ptr<AudioInput> input)
{
    if (m_input) {
        m_input->disconnect(this);
        m_input->stop();
    }
    m_input = std::move(input);
    connect(m_input.get(), &AudioInput::opened, this, [this] {
        if (m_recording) emit opened();
    });
    connect(m_input.get(), &AudioInput::failed, this, [this] {
        m_problem = m_input->problem();
        m_error = m_problem == SoundProblem::ServerGone ? AudioError::DeviceFailed : AudioError::NoDevice;
        m_errorString = m_input->errorString();
        // A take already stopped can still fail: then only failed() is sent, as the state has not
        // changed.
        if (m_recording) {
            m_recording = false;
            emit recordingChanged(false);
        }
        emit failed();
    });
}

void AudioRecorder::refreshInput()
{
    if (m_inputFromMakers && m_makersGeneration != AudioDeviceMakersGeneration()) {
        m_makersGeneration = AudioDeviceMakersGeneration();
        setInput(CreateAudioInput());
    }
}

bool AudioRecorder::record()
{
    // Must precede the new take: frames delivered by this stop still belong to the old one.
    stop();
    refreshInput();
    // A take of its own: clips of the last one keep their samples.
    m_take = newTake();
    m_error = AudioError::None;
    m_errorString.clear();
    m_problem = SoundProblem::None;
    const bool started = m_input->start(SampleRate, 1, [this](const qint16 *frames, qint64 count) {
        // Frames handed over after stop() has cleared m_recording still join the take, and
        // takeGrew() announces them.
        if (m_take.append(frames, count) > 0 && !m_recording) emit takeGrew();
    });
    if (!started) {
        m_error = AudioError::NoDevice;
        m_errorString = m_input->errorString();
        m_problem = m_input->problem();
        return false;
    }
    m_recording = true;
    emit recordingChanged(true);
    // An opened() sent within start() was dropped above, m_recording being false then; this sends
    // it instead.
    if (m_input->isOpen()) emit opened();
    return true;
}

void AudioRecorder::stop()
{
    if (!m_recording) return;
    // m_recording is still true here, so frames delivered during this call raise no takeGrew().
    m_input->stop();
    m_recording = false;
    emit recordingChanged(false);
}

} // namespace platform
