// floor_work FRAME_FOLDER DATABASE: the floor of what the program cannot leave out. A 1000 x 700
// dialog run modally, as the program runs its main window, that writes the program's date header in
// the program's font (宋体 as AR PL UMing CN), and once painted opens the program's encrypted
// database with the program's key derivation and reads it, then shows the method choice animation
// with the program's frames (as floor_picture does), as the program does once a page is chosen.

#include "CFloorPicture.h"
#include "HistoryStore.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Opens the database after the first paint, as the program does.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget &window, CFloorPicture &picture, QString frames, QString database)
        : QObject(&window), m_picture(picture), m_frames(std::move(frames)), m_database(std::move(database))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                tanvel::HistoryStore::IsUsableFile(m_database.toStdString());
                m_picture.LoadFrames(m_frames);
            });
        }
        return false;
    }

private:
    CFloorPicture &m_picture;
    QString m_frames;
    QString m_database;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QFont::insertSubstitution("宋体", "AR PL UMing CN");
    const QStringList args = app.arguments();
    QDialog dialog;
    dialog.setFixedSize(1000, 700);
    dialog.setWindowTitle("tanvel floor work");
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *picture = new CFloorPicture(QString(), QStringLiteral("拟测日期   阳历:2011-10-4   阴历:九月初八   辛卯年丁酉月壬辰日"),
                                      &dialog);
    layout->addWidget(picture);
    AfterFirstPaint open(dialog, *picture, args.value(1), args.value(2));
    dialog.exec();
    return 0;
}
