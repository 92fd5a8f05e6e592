/*
 * Publishes the tray icon as a D-Bus object that a tray host reads through its properties. The
 * constructor exports the object and claims a per-process service name, then asks the watcher to
 * list that name, and asks again each time the watcher service appears. The setters change the
 * count, pause text or offline line, and they emit the change signals only once the item is
 * registered, so hosts re-read IconPixmap, ToolTip and Status. The icon file is loaded lazily, and
 * the badged pictures are cached for the count they were drawn at.
 */
#include "status_notifier_item.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QFont>
#include <QPainter>
#include <QtEndian>
#include <atomic>

namespace tollvane::host {

namespace {

const QString WATCHER_SERVICE = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WATCHER_PATH = QStringLiteral("/StatusNotifierWatcher");
const QString ITEM_PATH = QStringLiteral("/StatusNotifierItem");
// Pixel sizes of the square pictures that iconPixmap builds, one TrayPixmap each, in this order.
constexpr int ICON_SIZES[] = {22, 32, 64};

// Caps the badge text at three characters: 42 reads "42", while 100 and above, such as 150, read
// "99+".
QString countLabel(int count) {
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

} // namespace

// The field order width, height, bytes gives the struct the D-Bus signature (iiay), and each
// pixmap list is sent as an array of these.
QDBusArgument& operator<<(QDBusArgument& argument, const TrayPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.bytes;
    argument.endStructure();
    return argument;
}

// Reads the fields in the same order operator<< writes them, so the two must change together.
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
    argument.endStructure();
    return argument;
}

// Writes icon name, pixmap list, title and text in that order, giving the tooltip the signature
// (sa(iiay)ss).
QDBusArgument& operator<<(QDBusArgument& argument, const TrayToolTip& tip) {
    argument.beginStructure();
    argument << tip.iconName << tip.icon << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TrayToolTip& tip) {
    argument.beginStructure();
    argument >> tip.iconName >> tip.icon >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

// Must run before any tray type is streamed through a QDBusArgument, which is why the constructor
// calls it first. The list type is registered on its own because the properties are declared as
// TrayPixmapList.
void registerTrayTypes() {
    qDBusRegisterMetaType<TrayPixmap>();
    qDBusRegisterMetaType<TrayPixmapList>();
    qDBusRegisterMetaType<TrayToolTip>();
}

// Converts to non-premultiplied ARGB32, so each pixel is one quint32 holding alpha, red, green and
// blue. Each pixel is then written as four big-endian bytes, so a 22×22 image gives 22*22*4 = 1936
// bytes.
TrayPixmap trayPixmap(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    TrayPixmap pixmap{argb.width(), argb.height(), QByteArray()};
    // Sized once up front so the loop can write through a raw pointer; widening to qsizetype
    // before multiplying keeps the product out of int.
    pixmap.bytes.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto* out = reinterpret_cast<uchar*>(pixmap.bytes.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x, out += 4)
            qToBigEndian<quint32>(line[x], out);
    }
    return pixmap;
}

// Draws into a transparent square and scales base to fill it when present. For a positive count it
// then overlays a rounded badge anchored at the top-right. A null base still yields a transparent
// image carrying the badge.
QImage badgedIcon(const QImage& base, int count, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!base.isNull())
        painter.drawImage(QRect(0, 0, size, size), base);
    if (count > 0) {
        const QString label = countLabel(count);
        // The badge height is 55% of the icon, and its width grows by 40% of that height per extra
        // character, clamped to the icon size. At size 32 the height is 17.6: "5" gives width
        // 17.6, and "99+" gives 17.6 + 2*7.04 = 31.68.
        const qreal height = size * 0.55;
        const qreal width = std::min<qreal>(size, height + (label.size() - 1) * height * 0.4);
        const QRectF badge(size - width, 0, width, height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xdc, 0x26, 0x26));
        // A corner radius of half the height makes a one-character badge a circle and longer
        // labels a pill.
        painter.drawRoundedRect(badge, height / 2, height / 2);
        QFont font = painter.font();
        font.setBold(true);
        // Three-character labels get a font of 50% of the badge height instead of 68%, with a
        // 6-pixel floor. At size 22, "99+" gives int(12.1*0.5) = 6.
        font.setPixelSize(std::max(6, int(height * (label.size() > 2 ? 0.5 : 0.68))));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, label);
    }
    painter.end();
    return image;
}

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, const QString& id, const QString& iconPath,
                                       std::function<void()> activate, QObject* parent,
                                       const QString& menuPath)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_id(id)
    , m_iconPath(iconPath)
    , m_activate(std::move(activate))
    , m_menuPath(menuPath) {
    registerTrayTypes();
    if (!m_bus.isConnected())
        return;
    // The process-wide counter keeps service names distinct when one process creates several
    // items: pid 4242 gives ...-4242-1 and then ...-4242-2.
    static std::atomic<int> serial{0};
    m_serviceName = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(++serial);
    // The object is exported before the name is claimed, and the export is undone if the claim
    // fails. A failed start therefore leaves nothing on the bus and m_registered false.
    if (!m_bus.registerObject(ITEM_PATH, this,
                              QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSlots |
                                  QDBusConnection::ExportAllSignals))
        return;
    if (!m_bus.registerService(m_serviceName)) {
        m_bus.unregisterObject(ITEM_PATH);
        return;
    }
    m_registered = true;
    // Watching for registration re-announces the item whenever a watcher appears later, for
    // example after the tray host restarts.
    auto* watcher =
        new QDBusServiceWatcher(WATCHER_SERVICE, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &StatusNotifierItem::registerWithWatcher);
    // The first attempt covers a watcher that is already on the bus.
    registerWithWatcher();
}

// Undoes only a completed registration; an unregistered item never held the name or the path.
StatusNotifierItem::~StatusNotifierItem() {
    if (!m_registered)
        return;
    m_bus.unregisterService(m_serviceName);
    m_bus.unregisterObject(ITEM_PATH);
}

void StatusNotifierItem::registerWithWatcher() {
    // Without a watcher the call fails and nothing else happens; the watcher's arrival retries.
    auto call = QDBusMessage::createMethodCall(WATCHER_SERVICE, WATCHER_PATH, WATCHER_SERVICE,
                                               QStringLiteral("RegisterStatusNotifierItem"));
    call << m_serviceName;
    // The reply is not awaited, so neither the constructor nor the watcher signal blocks on the
    // bus.
    m_bus.asyncCall(call);
}

// Negative counts clamp to 0. The old status is taken before m_count changes, so NewStatus fires
// only when the count crosses between zero and positive: 0→3 emits it, 3→5 does not. The icon
// signals fire on every change because the badge text differs.
void StatusNotifierItem::setCount(int count) {
    count = std::max(0, count);
    if (count == m_count)
        return;
    const QString before = status();
    m_count = count;
    if (!m_registered)
        return;
    emit NewIcon();
    emit NewAttentionIcon();
    emit NewToolTip();
    if (status() != before)
        emit NewStatus(status());
}

void StatusNotifierItem::setPauseText(const QString& text) {
    if (text == m_pauseText)
        return;
    m_pauseText = text;
    if (m_registered)
        emit NewToolTip();
}

// Asks the bus daemon synchronously whether the watcher name is owned; it answers false when the
// item is unregistered or the bus has no interface.
bool StatusNotifierItem::hosted() const {
    if (!m_registered || !m_bus.interface())
        return false;
    return m_bus.interface()->isServiceRegistered(WATCHER_SERVICE).value();
}

QString StatusNotifierItem::status() const {
    return m_count > 0 ? QStringLiteral("NeedsAttention") : QStringLiteral("Active");
}

// Rebuilds only when the count differs from the one the cache was drawn for. m_pixmapsCount starts
// at -1, which no clamped count equals, so the first read always builds. If the load fails, m_icon
// stays null and loading is retried on the next rebuild; until then the pictures show only the
// badge.
TrayPixmapList StatusNotifierItem::iconPixmap() const {
    if (m_pixmapsCount == m_count)
        return m_pixmaps;
    if (m_icon.isNull())
        m_icon.load(m_iconPath);
    m_pixmaps.clear();
    for (const int size : ICON_SIZES)
        m_pixmaps.append(trayPixmap(badgedIcon(m_icon, m_count, size)));
    m_pixmapsCount = m_count;
    return m_pixmaps;
}

// Carries no icon name or pixmaps, so the host has only the title and the lines built from count,
// pause text and offline line.
TrayToolTip StatusNotifierItem::toolTip() const {
    return TrayToolTip{
        QString(), {}, title(), trayToolTipText(TrayStatus{m_count, m_pauseText, m_offlineLine})};
}

void StatusNotifierItem::setOfflineLine(const QString& line) {
    if (line == m_offlineLine)
        return;
    m_offlineLine = line;
    if (m_registered)
        emit NewToolTip();
}

// The click position is ignored, and an empty callback makes the click do nothing.
void StatusNotifierItem::Activate(int, int) {
    if (m_activate)
        m_activate();
}

void StatusNotifierItem::SecondaryActivate(int x, int y) {
    Activate(x, y);
}

// Accepted and ignored, so a host calling it or Scroll gets a reply that has no effect.
void StatusNotifierItem::ContextMenu(int, int) {}

void StatusNotifierItem::Scroll(int, const QString&) {}

} // namespace tollvane::host
