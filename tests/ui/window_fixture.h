// Shared set-up of the window tests: a shown MainWindow with a fake Dialogs and its own
// szlaki.tmp folder, plus helpers to reach and type into controls by objectName.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "fake_dialogs.h"
#include "qtcore/cp1250.h"
#include "ui/main_window.h"
#include "ui/train_list_model.h"

namespace roz {

struct WindowFixture {
    QTemporaryDir Folder;
    FakeDialogs Fake;
    std::unique_ptr<MainWindow> Form;

    WindowFixture() {
        // The recent files go to this test's folder, never to the user's configuration.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Folder.path());
        Form = std::make_unique<MainWindow>(Fake, Folder.filePath(QStringLiteral("szlaki.tmp")));
        Form->show();
        (void)QTest::qWaitForWindowExposed(Form.get());
    }

    template <class T = QWidget> T* Get(const char* name) const {
        return Form->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* Edit(const char* name) const { return Get<QLineEdit>(name); }
    QCheckBox* Check(const char* name) const { return Get<QCheckBox>(name); }
    QComboBox* Combo(const char* name) const { return Get<QComboBox>(name); }
    void Click(const char* button) const { QTest::mouseClick(Get(button), Qt::LeftButton); }

    // Fills the fields that "Dodaj" requires.
    void FillValidTrain(const char* number, const char* arrival = "10:00") const {
        Edit("NumberEdit")->setText(QString::fromUtf8(number));
        Edit("ArrivalEdit")->setText(QString::fromUtf8(arrival));
    }

    // Replaces the document's trains, keeping its header, as a load does.
    void SetTrains(TrainVector trains) const {
        Form->Doc->Load({Form->Doc->Header(), std::move(trains)}, Form->Doc->FileName());
    }

    // Unsaved changes or none, without changing the data: the history is marked as away from
    // its saved state, or its present state becomes the saved one.
    void SetModified(bool modified) const {
        if (modified)
            Form->Doc->History().resetClean();
        else
            Form->Doc->History().setClean();
    }
};

// A train with the fields the list and the validation look at.
inline TTrain MakeTrain(const std::string& number, const std::string& arrival = "10:00") {
    TTrain train;
    train.Category = "ROJ";
    train.Number = number;
    train.Arrival = arrival;
    train.ShowInExtract = true;
    return train;
}

// Types text key by key as a keyboard would, Polish letters included.
inline void TypeText(QWidget* widget, const QString& text) {
    widget->setFocus();
    for (const char32_t code : text.toUcs4()) {
        const QString key = QString::fromUcs4(&code, 1);
        QTest::sendKeyEvent(QTest::KeyAction::Press, widget, Qt::Key_unknown, key, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::KeyAction::Release, widget, Qt::Key_unknown, key, Qt::NoModifier);
    }
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// What the window asked through the fake dialogs, by kind, in order.
inline QStringList Kinds(const FakeDialogs& fake) {
    QStringList kinds;
    for (const auto& asked : fake.Log)
        kinds << asked.Kind;
    return kinds;
}

} // namespace roz
