#include "platform/qt/image_view.h"

#include "platform/image.h"

#include <QPainter>
#include <QPointer>
#include <QPaintEvent>

TImageView::TImageView(TImage& image, QWidget* parent) : QWidget(parent), image(image)
{
    // The picture covers the whole widget; nothing beneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    resize(image.Width(), image.Height());
    // A repaint request is queued, not painted on the spot: Qt merges it
    // with the repaint of the menu lying over the playfield.
    // The window destroys the image before the view (children go last), so
    // the view never reaches back into the image; the request checks that
    // the view is still there instead.
    image.SetRepaintHandler([view = QPointer<TImageView>(this)] {
        if (view)
            view->update();
    });
}

TImageView::~TImageView() = default;

void TImageView::paintEvent(QPaintEvent* event)
{
    // Straight from what the game drew, without bringing the picture up to
    // date first: one copy of the frame less.
    QPainter painter(this);
    for (const QRect& area : event->region())
        image.Canvas().PaintOn(painter, area);
}
