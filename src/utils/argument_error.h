#pragma once
// A caller passed a value that the operation cannot take: a programming error,
// named after the parameter it concerns.

#include <QString>

#include <stdexcept>

namespace zorva {

class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(QString name, const QString& message, QString value = {})
        : std::invalid_argument(message.toStdString()), m_name(std::move(name)), m_value(std::move(value))
    {
    }
    // The parameter's name.
    const QString& name() const { return m_name; }
    // The offending value as text, when the thrower gave it.
    const QString& value() const { return m_value; }

private:
    QString m_name;
    QString m_value;
};

} // namespace zorva
