#include "ScreenFit_p.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>

// The facts of the screen as Qt's X11 plugin reads them: the work area the window manager
// publishes, cut to the primary monitor; the density of the X resources or the XSETTINGS
// manager; and the frame the window manager puts around a window like the program's.

namespace Platform::ScreenFitSystem {

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T> using Reply = std::unique_ptr<T, FreeReply>;

struct Disconnect
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// How long the window manager has to tell the frame it would give a window: it answers within a
// round trip when it answers at all.
constexpr std::chrono::milliseconds FrameAnswerWait(200);

// Said where a window manager runs that does not tell its frame: a caption and borders at 96 dpi
// as most themes draw them, enlarged with the screen.
constexpr int EstimatedCaption = 28;
constexpr int EstimatedBorder = 4;

enum Atom {
    WorkArea,
    SupportingWmCheck,
    Supported,
    RequestFrameExtents,
    FrameExtents,
    NormalHints,
    SizeHints,
    XSettingsOwner,
    XSettingsSettings,
    AtomCount,
};

using Atoms = std::array<xcb_atom_t, AtomCount>;

Atoms internAtoms(xcb_connection_t *connection, int screenNumber)
{
    const QByteArray settingsOwner = "_XSETTINGS_S" + QByteArray::number(screenNumber);
    const std::array<QByteArray, AtomCount> names { "_NET_WORKAREA", "_NET_SUPPORTING_WM_CHECK",
        "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "WM_NORMAL_HINTS",
        "WM_SIZE_HINTS", settingsOwner, "_XSETTINGS_SETTINGS" };
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies {};
    for (std::size_t i = 0; i < names.size(); ++i) {
        cookies[i]
            = xcb_intern_atom(connection, 0, uint16_t(names[i].size()), names[i].constData());
    }
    Atoms atoms {};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return atoms;
}

// The value of a property as 32-bit numbers of \a type; empty when it is not there.
QList<quint32> cardinals(
    xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

QByteArray bytes(
    xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1 << 20), nullptr));
    if (!reply || reply->type != type || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
        xcb_get_property_value_length(reply.get()));
}

// The primary monitor, or the first, as RandR 1.5 names them; the whole X screen without.
QRect monitorGeometry(xcb_connection_t *connection, const xcb_screen_t *screen)
{
    const QRect whole(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    const xcb_query_extension_reply_t *randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present)
        return whole;
    const Reply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    if (!version || (version->major_version == 1 && version->minor_version < 5))
        return whole;
    const Reply<xcb_randr_get_monitors_reply_t> monitors(xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, screen->root, 1), nullptr));
    if (!monitors)
        return whole;
    std::optional<QRect> chosen;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const QRect geometry(it.data->x, it.data->y, it.data->width, it.data->height);
        if (it.data->primary)
            return geometry;
        if (!chosen)
            chosen = geometry;
    }
    return chosen.value_or(whole);
}

int screenDpi(xcb_connection_t *connection, const xcb_screen_t *screen, const Atoms &atoms)
{
    // As Qt: the resources' density, unless an XSETTINGS manager gives one.
    std::optional<int> dpi = dpiFromResources(
        bytes(connection, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING));
    const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atoms[XSettingsOwner]), nullptr));
    if (owner && owner->owner != XCB_WINDOW_NONE) {
        if (const std::optional<int> settings = dpiFromXSettings(bytes(
                connection, owner->owner, atoms[XSettingsSettings], atoms[XSettingsSettings])))
            dpi = settings;
    }
    return dpi.value_or(0) > 0 ? *dpi : 96;
}

// Asks the window manager which frame it would give a window of the program's kind, one of a
// fixed size, on a window that is never shown, and waits a little for the answer.
std::optional<QMargins> askFrame(
    xcb_connection_t *connection, const xcb_screen_t *screen, const Atoms &atoms)
{
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    // Window managers draw no resize handles on a window whose least and largest sizes agree.
    std::array<uint32_t, 18> sizeHints {};
    sizeHints[0] = 16 | 32; // PMinSize | PMaxSize
    sizeHints[5] = sizeHints[7] = 100;
    sizeHints[6] = sizeHints[8] = 100;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atoms[NormalHints],
        atoms[SizeHints], 32, uint32_t(sizeHints.size()), sizeHints.data());

    xcb_client_message_event_t request {};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atoms[RequestFrameExtents];
    xcb_send_event(connection, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&request));
    xcb_flush(connection);

    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + FrameAnswerWait;
    while (!answered) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const Reply<xcb_generic_event_t> owned(event);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
                answered
                    = answered || (change->window == window && change->atom == atoms[FrameExtents]);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (answered || left.count() <= 0 || xcb_connection_has_error(connection))
            break;
        pollfd connectionFd { xcb_get_file_descriptor(connection), POLLIN, 0 };
        ::poll(&connectionFd, 1, int(left.count()));
    }
    const QList<quint32> extents = answered
        ? cardinals(connection, window, atoms[FrameExtents], XCB_ATOM_CARDINAL)
        : QList<quint32>();
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    if (extents.size() < 4)
        return std::nullopt;
    // Left, right, top, bottom.
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

QMargins windowFrame(
    xcb_connection_t *connection, const xcb_screen_t *screen, const Atoms &atoms, int dpi)
{
    // Without a window manager a window has no frame.
    const QList<quint32> manager
        = cardinals(connection, screen->root, atoms[SupportingWmCheck], XCB_ATOM_WINDOW);
    if (manager.isEmpty() || manager.constFirst() == XCB_WINDOW_NONE)
        return {};
    const QList<quint32> supported
        = cardinals(connection, screen->root, atoms[Supported], XCB_ATOM_ATOM);
    if (supported.contains(atoms[RequestFrameExtents])) {
        if (const std::optional<QMargins> frame = askFrame(connection, screen, atoms))
            return *frame;
    }
    const qreal scale = screenScale(dpi);
    const int border = qRound(EstimatedBorder * scale);
    return QMargins(border, qRound(EstimatedCaption * scale), border, border);
}

// A number in the byte order an XSETTINGS manager wrote.
template<typename T> std::optional<T> numberAt(QByteArrayView data, qsizetype at, bool bigEndian)
{
    if (at < 0 || at + qsizetype(sizeof(T)) > data.size())
        return std::nullopt;
    return bigEndian ? qFromBigEndian<T>(data.data() + at) : qFromLittleEndian<T>(data.data() + at);
}

constexpr qsizetype paddedTo4(qsizetype length)
{
    return (length + 3) & ~qsizetype(3);
}

} // namespace

std::optional<int> dpiFromResources(QByteArrayView resources)
{
    constexpr QByteArrayView Name("Xft.dpi:\t");
    std::optional<int> dpi;
    for (const QByteArrayView line :
        QByteArray::fromRawData(resources.data(), resources.size()).split('\n')) {
        if (!line.startsWith(Name))
            continue;
        const QByteArray value = line.sliced(Name.size()).toByteArray();
        bool whole = false;
        const int number = value.toInt(&whole);
        if (whole) {
            dpi = number;
            continue;
        }
        // Some desktops have written it with a fraction.
        bool fraction = false;
        const double rounded = value.toDouble(&fraction);
        if (fraction && rounded > 0 && rounded < 1e6)
            dpi = qRound(rounded);
    }
    return dpi;
}

std::optional<int> dpiFromXSettings(QByteArrayView settings)
{
    enum Type : quint8 { Integer = 0, String = 1, Colour = 2 };
    if (settings.size() < 12)
        return std::nullopt;
    const bool bigEndian = settings[0] != 0;
    const std::optional<quint32> count = numberAt<quint32>(settings, 8, bigEndian);
    if (!count)
        return std::nullopt;
    qsizetype at = 12;
    for (quint32 i = 0; i < *count; ++i) {
        const std::optional<quint8> type = numberAt<quint8>(settings, at, bigEndian);
        const std::optional<quint16> nameLength = numberAt<quint16>(settings, at + 2, bigEndian);
        if (!type || !nameLength)
            return std::nullopt;
        const qsizetype nameAt = at + 4;
        if (nameAt + *nameLength > settings.size())
            return std::nullopt;
        const QByteArrayView name = settings.sliced(nameAt, *nameLength);
        // After the name, padded, the serial of its last change and then the value.
        const qsizetype valueAt = nameAt + paddedTo4(*nameLength) + 4;
        switch (*type) {
        case Integer: {
            const std::optional<qint32> value = numberAt<qint32>(settings, valueAt, bigEndian);
            if (!value)
                return std::nullopt;
            if (name == "Xft/DPI")
                return *value / 1024;
            at = valueAt + 4;
            break;
        }
        case String: {
            const std::optional<quint32> length = numberAt<quint32>(settings, valueAt, bigEndian);
            if (!length || *length > quint32(settings.size()))
                return std::nullopt;
            at = valueAt + 4 + paddedTo4(qsizetype(*length));
            break;
        }
        case Colour:
            at = valueAt + 8;
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<ScreenFacts> readScreen()
{
    int screenNumber = 0;
    const Connection connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get()))
        return std::nullopt;
    const xcb_setup_t *setup = xcb_get_setup(connection.get());
    auto screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return std::nullopt;
    const xcb_screen_t *screen = screens.data;
    const Atoms atoms = internAtoms(connection.get(), screenNumber);

    ScreenFacts facts;
    facts.workArea = monitorGeometry(connection.get(), screen);
    // The first four numbers are the current desktop's, as Qt reads them.
    const QList<quint32> area
        = cardinals(connection.get(), screen->root, atoms[WorkArea], XCB_ATOM_CARDINAL);
    if (area.size() >= 4)
        facts.workArea &= QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
    facts.dpi = screenDpi(connection.get(), screen, atoms);
    facts.frame = windowFrame(connection.get(), screen, atoms, facts.dpi);
    if (xcb_connection_has_error(connection.get()))
        return std::nullopt;
    return facts;
}

} // namespace Platform::ScreenFitSystem
