/*
 * Registers a window for device interface notifications and decodes the WM_DEVICECHANGE messages
 * that reach it. The two functions share no state: the window's message handler has to pass its
 * messages to decodeDeviceChange(). Interface records arrive because of the registrations, while
 * Windows sends port records to top-level windows unasked.
 */
#include "link/devicenotify_win.h"

#include <dbt.h>

#include <cstddef>
#include <cwchar>

namespace {

// GUID_DEVINTERFACE_USB_DEVICE, then GUID_DEVCLASS_HIDCLASS: a setup class, registered as if it
// were an interface class.
const GUID notificationClasses[] = {
    {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}},
    {0x745A17A0, 0x74D3, 0x11D0, {0xB6, 0xFE, 0x00, 0xA0, 0xC9, 0x0F, 0x57, 0xDA}},
};

// The name ends with a NUL; the record's size bounds it in case it does not.
std::wstring nameOf(const DEV_BROADCAST_HDR *header, const wchar_t *name, std::size_t offset)
{
    // The sizes are unsigned, so without this test a record too short to hold a name would make
    // the subtraction below wrap to a huge capacity.
    if (header->dbch_size <= offset)
        return std::wstring();
    // In bytes first, then in characters of two bytes: a size of 48 with the name at offset 28
    // leaves 20 bytes, so at most 10 characters are read.
    const std::size_t capacity = (header->dbch_size - offset) / sizeof(wchar_t);
    return std::wstring(name, wcsnlen(name, capacity));
}

} // namespace

std::array<bool, 2> registerUsbDeviceNotifications(HWND window)
{
    std::array<bool, 2> registered{};
    for (std::size_t i = 0; i < registered.size(); ++i) {
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof(filter);
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = notificationClasses[i];
        registered[i] =
            RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE) != nullptr;
    }
    return registered;
}

bool decodeDeviceChange(UINT message, WPARAM wParam, LPARAM lParam, DeviceChange &change)
{
    if (message != WM_DEVICECHANGE)
        return false;
    // Tested before lParam is used, because other events need not carry a device record.
    if (wParam != DBT_DEVICEARRIVAL && wParam != DBT_DEVICEREMOVECOMPLETE)
        return false;
    const auto *header = reinterpret_cast<const DEV_BROADCAST_HDR *>(lParam);
    if (!header)
        return false;

    // Set before the record type is known, so change may be altered even when the result is false.
    change.arrival = wParam == DBT_DEVICEARRIVAL;
    switch (header->dbch_devicetype) {
    case DBT_DEVTYP_PORT: {
        const auto *record = reinterpret_cast<const DEV_BROADCAST_PORT_W *>(header);
        change.port = true;
        change.name = nameOf(header, record->dbcp_name, offsetof(DEV_BROADCAST_PORT_W, dbcp_name));
        return true;
    }
    case DBT_DEVTYP_DEVICEINTERFACE: {
        const auto *record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W *>(header);
        // Written in both cases, so a reused change keeps no old value.
        change.port = false;
        change.name =
            nameOf(header, record->dbcc_name, offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name));
        return true;
    }
    default:
        return false;
    }
}
