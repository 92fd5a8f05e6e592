#include "screen_load.h"

#include <app_context.h>

namespace tollvane::account::sessions {

ScreenLoad::ScreenLoad(core::AppContext* root, QObject* parent) : QObject(parent), m_root(root) {}

ScreenLoad::~ScreenLoad() {
    m_lifetime.end();
}

void ScreenLoad::start() {
    if (m_root) {
        core::SessionState* session = m_root->session();
        connect(session, &core::SessionState::selectedOrgChanged, this, &ScreenLoad::followScope);
        connect(session, &core::SessionState::signedInChanged, this, &ScreenLoad::followScope);
    }
    m_scope = scope();
    QMetaObject::invokeMethod(
        this, [this] { load(false); }, Qt::QueuedConnection);
}

quint64 ScreenLoad::scope() const {
    return m_root ? m_root->session()->scope() : 0;
}

void ScreenLoad::followScope() {
    if (scope() == m_scope)
        return;
    m_scope = scope();
    clearForScope();
    if (m_loaded) {
        m_loaded = false;
        emit loadedChanged();
    }
    load(false);
}

void ScreenLoad::load(bool pull) {
    if (!m_root)
        return;
    const quint64 sequence = ++m_sequence;
    setRefreshing(pull);
    setLoading(!pull);
    core::runDetached(fetch(sequence));
}

bool ScreenLoad::finish(quint64 sequence, quint64 scopeAsked) {
    if (sequence != m_sequence)
        return false;
    setLoading(false);
    setRefreshing(false);
    if (scopeAsked != scope())
        return false;
    if (!m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
    return true;
}

void ScreenLoad::setLoading(bool value) {
    if (m_loading == value)
        return;
    m_loading = value;
    emit loadingChanged();
}

void ScreenLoad::setRefreshing(bool value) {
    if (m_refreshing == value)
        return;
    m_refreshing = value;
    emit refreshingChanged();
}

} // namespace tollvane::account::sessions
