#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zolvik::test {

// An environment variable set (or unset, with nullptr) for a scope.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name), saved_(qgetenv(name)) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable() {
        if (saved_.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, saved_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    QByteArray saved_;
};

}  // namespace zolvik::test
