#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A static method of the host application, named as the application looks it up.
struct HostMethod {
    std::string classPath;
    std::string method;
    std::string signature;
};

// Static methods of the host application, looked up by class path, method name and signature
// exactly as the host declares them. The platform registers what its host offers; a call that
// finds nothing calls nothing and logs a warning, and the caller carries on.
class HostBridge {
  public:
    struct Call {
        double t = 0.0;
        std::string classPath;
        std::string method;
        std::string signature;
        int arg = 0;
    };

    // Registering the same class, method and signature again replaces the function.
    void registerStatic(std::string classPath, std::string method, std::string signature,
                        std::function<void(int)> fn);
    bool callStaticInt(std::string_view classPath, std::string_view method,
                       std::string_view signature, int arg);
    // Forgets every registered method and every recorded call.
    void clear();

    // Calls that reached a registered method since the last take, stamped by the time source.
    std::vector<Call> takeCalls();
    void setTimeSource(std::function<double()> now);

  private:
    struct Method {
        std::string classPath;
        std::string method;
        std::string signature;
        std::function<void(int)> fn;
    };

    Method* find(std::string_view classPath, std::string_view method, std::string_view signature);

    std::vector<Method> methods_;
    std::vector<Call> calls_;
    std::function<double()> now_;
};

// The bridge the running application uses.
HostBridge& hostBridge();

}  // namespace engine
