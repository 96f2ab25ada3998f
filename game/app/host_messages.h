#pragma once

#include <string>

// The one way to the host application: its static method "SendMsg" "(I)V" on the class path
// hostBridgeClass(), called with a message code. Nothing comes back, and a host that does not
// offer the method gets nothing.

// Compile-time default of the host class path; the environment variable
// POEMGRID_HOST_BRIDGE_CLASS, or setHostBridgeClass, replaces it at run time.
extern const char* const kHostBridgeClass;
const std::string& hostBridgeClass();
// An empty path goes back to the default.
void setHostBridgeClass(std::string classPath);

inline constexpr const char* kHostSendMsgMethod = "SendMsg";
inline constexpr const char* kHostSendMsgSignature = "(I)V";

enum HostMessageCode {
    kHostShowAdvertisement = 0,
    kHostOpenStorePage = 2,
};

// What a code asks the host for, in plain words, for logs.
const char* hostMessageMeaning(int code);

// Sends one message code to the host.
void g_sendHostMessage(int code);
// Asks the host to open this game's store page for rating (code 2).
void g_marketClick();
