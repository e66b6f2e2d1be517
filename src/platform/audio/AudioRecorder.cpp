#include "platform/audio/AudioRecorder.h"

#include <algorithm>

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
    stop();
    refreshInput();
    m_samples.clear();
    m_error = AudioError::None;
    m_errorString.clear();
    m_problem = SoundProblem::None;
    const bool started = m_input->start(SampleRate, 1, [this](const qint16 *frames, qint64 count) {
        const qint64 room = MaxFrames - qint64(m_samples.size());
        if (room <= 0) return;
        m_samples.insert(m_samples.end(), frames, frames + std::min(count, room));
        if (!m_recording) emit takeGrew();
    });
    if (!started) {
        m_error = AudioError::NoDevice;
        m_errorString = m_input->errorString();
        m_problem = m_input->problem();
        return false;
    }
    m_recording = true;
    emit recordingChanged(true);
    if (m_input->isOpen()) emit opened();
    return true;
}

void AudioRecorder::stop()
{
    if (!m_recording) return;
    m_input->stop();
    m_recording = false;
    emit recordingChanged(false);
}

AudioClip AudioRecorder::take() const
{
    return AudioClip::fromSamples(m_samples, SampleRate, 1, QStringLiteral("recording"));
}

} // namespace platform
