#pragma once
// A watcher of the events another object receives: it sees each one and lets it pass on.
#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace tv {

class EventWatch : public QObject {
public:
    EventWatch(QObject* owner, std::function<void(QEvent*)> seen) : QObject(owner), seen_(std::move(seen)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        seen_(event);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QEvent*)> seen_;
};

}  // namespace tv
