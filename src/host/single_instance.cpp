#include "single_instance.h"

namespace tollvane::host {

QByteArray encodeSecondStart(const SecondStart& start) {
    QByteArray payload = start.directory.toUtf8();
    for (const QString& argument : start.arguments) {
        payload.append('\0');
        payload.append(argument.toUtf8());
    }
    return payload;
}

SecondStart decodeSecondStart(const QByteArray& payload) {
    const QList<QByteArray> pieces = payload.split('\0');
    SecondStart start;
    start.directory = QString::fromUtf8(pieces.value(0));
    for (qsizetype i = 1; i < pieces.size(); ++i)
        start.arguments.append(QString::fromUtf8(pieces.at(i)));
    return start;
}

} // namespace tollvane::host
