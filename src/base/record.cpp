#include "base/record.h"

#include <QVariantList>
#include <QVariantMap>

namespace qor {

QVariant jsonToVariant(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return QVariant();
    case Json::value_t::boolean:
      return j.get<bool>();
    case Json::value_t::number_integer:
      return QVariant::fromValue<qint64>(j.get<qint64>());
    case Json::value_t::number_unsigned:
      return QVariant::fromValue<quint64>(j.get<quint64>());
    case Json::value_t::number_float:
      return j.get<double>();
    case Json::value_t::string:
      return toQString(j.get_ref<const std::string&>());
    case Json::value_t::array: {
      QVariantList list;
      list.reserve(qsizetype(j.size()));
      for (const auto& e : j) list.push_back(jsonToVariant(e));
      return list;
    }
    case Json::value_t::object: {
      QVariantMap map;
      for (auto it = j.begin(); it != j.end(); ++it) map.insert(toQString(it.key()), jsonToVariant(it.value()));
      return map;
    }
    default:
      return QVariant();
  }
}

Json variantToJson(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return nullptr;
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
      return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return v.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
      return v.toDouble();
    case QMetaType::QString:
      return toStd(v.toString());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
      Json out = Json::array();
      for (const auto& e : v.toList()) out.push_back(variantToJson(e));
      return out;
    }
    case QMetaType::QVariantMap: {
      Json out = Json::object();
      const auto map = v.toMap();
      for (auto it = map.begin(); it != map.end(); ++it) out[toStd(it.key())] = variantToJson(it.value());
      return out;
    }
    default:
      return toStd(v.toString());
  }
}

}  // namespace qor
