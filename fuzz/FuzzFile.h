#pragma once

#include <unistd.h>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace zolvik::fuzz {

// The input as a file: the code under test reads files by path.
inline QString writeInput(const std::uint8_t* data, std::size_t size) {
    static const QString path =
        QStringLiteral("/tmp/zolvik-fuzz-%1.bin").arg(static_cast<long long>(::getpid()));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

}  // namespace zolvik::fuzz
