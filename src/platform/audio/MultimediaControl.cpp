/*
 * Turns command words into calls on one MciDevice and passes its signals on. File name, device
 * type and start position are only stored by their setters, and are read when "open" or "play"
 * comes. Results stay in the device.
 */
#include "platform/audio/MultimediaControl.h"

namespace platform {

MultimediaControl::MultimediaControl(QObject *parent) : QObject(parent)
{
    connect(&m_device, &MciDevice::finished, this, &MultimediaControl::finished);
    connect(&m_device, &MciDevice::recordingFailed, this, &MultimediaControl::recordingFailed);
    connect(&m_device, &MciDevice::recordingOpened, this, &MultimediaControl::recordingOpened);
}

MultimediaControl::~MultimediaControl() = default;

void MultimediaControl::setCommand(const QString &command)
{
    m_command = command;
    const QString c = command.trimmed().toLower();
    if (c == QLatin1String("open")) {
        m_device.open(m_fileName, m_deviceType);
    } else if (c == QLatin1String("close")) {
        m_device.close();
    } else if (c == QLatin1String("play")) {
        // Without a From position, -1 tells the device to play from where it stands. The flag is
        // dropped before playing, so a play that fails uses it up too.
        const qint64 from = m_fromSet ? m_from : -1;
        m_fromSet = false;
        m_device.play(from);
    } else if (c == QLatin1String("stop")) {
        m_device.stop();
    } else if (c == QLatin1String("record")) {
        m_device.record();
    } else {
        m_device.refuse(QStringLiteral("unknown command: %1").arg(command));
    }
}

} // namespace platform
