#include "measure/mdichild.h"

void MdiChild::newDocument() {}

bool MdiChild::saveDocument()
{
    return false;
}

bool MdiChild::saveDocumentAs()
{
    return false;
}

bool MdiChild::storeDocument(const QString &path)
{
    Q_UNUSED(path);
    return false;
}

bool MdiChild::loadDocument(const QString &path)
{
    Q_UNUSED(path);
    return false;
}

QString MdiChild::displayName() const
{
    return {};
}
