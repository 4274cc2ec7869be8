#pragma once

#include "data/ZoCols.h"

// The built-in column layouts. Decimal places come from XtszInfo as it
// stands when a procedure runs.
void ShdZbzdSetPro(TCols_zo &LbzdVar);      // delivery-note header
void ShdDjDzZbzdSetPro(TCols_zo &LbzdVar);  // statement by document
void ShdCbzdSetPro(TCols_zo &LbzdVar);      // delivery-note lines
void ShdMxDzZbzdSetPro(TCols_zo &LbzdVar);  // statement by line
void TbRqZbzdSetPro(TCols_zo &LbzdVar);     // sales by day, month, year
void TbJsrZbzdSetPro(TCols_zo &LbzdVar);    // sales by handler
void TbKhmcZbzdSetPro(TCols_zo &LbzdVar);   // sales by customer
void TbSpmcZbzdSetPro(TCols_zo &LbzdVar);   // sales by product name
void TbSpZbzdSetPro(TCols_zo &LbzdVar);     // sales by product
void ZtLbzdSetPro(TCols_zo &LbzdVar);       // account-set list
void KhmcLbzdSetPro(TCols_zo &LbzdVar);     // common words: customers
void SpmcLbzdSetPro(TCols_zo &LbzdVar);     // product names
void XhggLbzdSetPro(TCols_zo &LbzdVar);     // models (型号规格)
void CydwLbzdSetPro(TCols_zo &LbzdVar);     // units
