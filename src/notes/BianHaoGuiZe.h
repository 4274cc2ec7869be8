#pragma once

#include "base/BaseForm.h"
#include "data/BianHaoGuiZeInfo.h"

#include <QDate>
#include <QMap>

#include <memory>

class QTimer;
namespace Ui {
class TFrmBianHaoBuiZe;
}

// The numbering-rule window: prefix, year, month, day and sequence digits of
// the rule stored in bhgz under RuleName, with a live sample of the next
// kind of number. Opened modally with RuleName set ("shdzb" for delivery notes).
class TFrmBianHaoBuiZe : public TFrmBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrmBianHaoBuiZe(QWidget *parent = nullptr);
    ~TFrmBianHaoBuiZe() override;

    QString RuleName;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tmr1Timer();
    // Puts a stored rule (or, without a row, the window's defaults) on screen.
    void ShowRule(bool found, const QString &qz, const QString &bhw);
    void UpdateSample();
    // Says how many notes one period can number, and warns when a period of
    // this account set has already held more.
    void UpdateCapacity(const TBianHaoGuiZeInfo &rule);
    void btn1Click();

    std::unique_ptr<Ui::TFrmBianHaoBuiZe> ui;
    QTimer *tmr1;
    // Notes entered on each day (from their serial numbers), read on load.
    QMap<QDate, qint64> m_notesPerDay;
};
