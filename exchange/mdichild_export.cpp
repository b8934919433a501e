#include "measure/mdichild.h"

void MdiChild::on_pushButton_6_clicked() {}
