#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>
#include <utility>

namespace zorv {

template <class T>
class ScopedService;

// One process-wide instance of a platform interface (the clock, message boxes, program
// starts); devices are handed to their users instead. Nothing is installed by itself: a
// program's main installs the real implementation of each one it uses, a test
// installs a fake, both with a ScopedService. Using one that nobody installed ends the
// program with the interface's name.
template <class T>
class Service {
public:
    static T &get()
    {
        if (slot() == nullptr)
            qFatal("%s: platform service used before it was installed", Q_FUNC_INFO);
        return *slot();
    }

private:
    friend class ScopedService<T>;
    static T *&slot()
    {
        static T *instance = nullptr;
        return instance;
    }
};

// Installs an instance for the lifetime of a scope and restores the previous one after.
template <class T>
class ScopedService {
public:
    explicit ScopedService(T *instance) : m_previous(std::exchange(Service<T>::slot(), instance)) {}
    ~ScopedService() { Service<T>::slot() = m_previous; }
    ScopedService(const ScopedService &) = delete;
    ScopedService &operator=(const ScopedService &) = delete;

private:
    T *m_previous;
};

// Makes objects of an interface for a user that makes its own, each owned by `parent`
// (a station window its notification-area icon): handed to that user like a device.
template <class T>
class Maker {
public:
    using Make = std::function<T *(QObject *parent)>;
    explicit Maker(Make make) : m_make(std::move(make)) {}
    T *make(QObject *parent) const { return m_make(parent); }

    // A maker of `Impl`s.
    template <class Impl>
    static Maker of()
    {
        return Maker([](QObject *parent) -> T * { return new Impl(parent); });
    }

private:
    Make m_make;
};

} // namespace zorv
