#pragma once

// The Win32 side of the USB watcher. It uses no Qt, so that it can be checked with a cross
// compiler on a machine without a Windows build of Qt.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <array>
#include <string>

struct DeviceChange
{
    bool arrival = false;
    // A serial port (name is the COM name); otherwise a device interface (name is its path).
    bool port = false;
    std::wstring name;
};

// Registers the window for interface notifications of USB devices, then of the HID device
// class. One result per registration, in that order: true when Windows returned a handle. The
// registrations stay in force for the life of the process.
std::array<bool, 2> registerUsbDeviceNotifications(HWND window);

// Reads one window message. True, with the change filled in, for the arrival or the removal of
// a port or a device interface; false for every other message.
bool decodeDeviceChange(UINT message, WPARAM wParam, LPARAM lParam, DeviceChange &change);
