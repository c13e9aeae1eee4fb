#pragma once
// The few values that belong to the installation rather than to the game:
// the window's name, the host activity whose static methods the game calls,
// and the developer page the more-games button opens. Each has a default and
// can be overridden by an environment variable:
//   MERGEFALL_WINDOW_NAME, MERGEFALL_HOST_CLASS, MERGEFALL_DEVELOPER_PAGE.
#include <string>

struct AppSettings {
    std::string windowName;
    std::string hostActivityClass;
    std::string developerPage;

    static AppSettings defaults();
    // The defaults with every variable that is set (and not empty) applied.
    static AppSettings fromEnvironment();
    // fromEnvironment(), read once for the whole run.
    static const AppSettings& current();
};

// The host activity's class path as the host method lookup takes it.
extern const char* AppActivityClassName;
