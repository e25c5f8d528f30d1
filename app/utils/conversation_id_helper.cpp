#include "app/utils/conversation_id_helper.h"

#include <QByteArray>
#include <QUuid>

namespace grv {

std::string ConversationIdHelper::generate(const std::string& userId, const std::string& otherUserId) {
  const bool inOrder = userId <= otherUserId;  // byte order of UTF-8 is the order of code points
  const std::string name = inOrder ? userId + "_" + otherUserId : otherUserId + "_" + userId;
  const QUuid id = QUuid::createUuidV5(QUuid(), QByteArray::fromStdString(name));
  return id.toString(QUuid::WithoutBraces).toStdString();
}

}  // namespace grv
