/*
 * Rethrows the captured exception so that a catch by type can pick its text.
 */
#include "controller/exception_text.h"

QString exceptionMessage(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
